program WriteWidths;

var
  x: Double;
  i: Integer;
  b: Boolean;
  s: string;
begin
  x := 2.5;
  i := 42;
  b := True;
  s := 'ab';
  WriteLn('[', x:10, ']');
  WriteLn('[', x:15, ']');
  WriteLn('[', x:1, ']');
  WriteLn('[', -x:12, ']');
  WriteLn('[', x:8:3, ']');
  WriteLn('[', x:0:0, ']');
  WriteLn('[', 3.5:0:0, ']');
  WriteLn('[', -1.005:0:2, ']');
  WriteLn('[', -0.001:0:2, ']');
  WriteLn('[', i:5, ']');
  WriteLn('[', i:1, ']');
  WriteLn('[', s:4, ']');
  WriteLn('[', b:6, ']');
  WriteLn('[', 1e20:0:2, ']');
  Write(i:4, x:6:1);
  WriteLn;
end.
