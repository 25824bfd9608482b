// An array constructor makes a zero-based variant array of any values.
var a, b, i;
begin
  a := [1, 'two', 3.5, True];
  WriteLn(Length(a), ' ', Low(a), ' ', High(a));
  for i := Low(a) to High(a) do
    Write(a[i], ';');
  WriteLn;
  b := a;
  b[1] := 'changed';
  WriteLn(a[1], ' ', b[1]);
  WriteLn('two' in a, ' ', 2 in a);
  a := [[1, 2], [3, 4]];
  a[1][0] := 30;
  WriteLn(a[1][0] + a[0][1]);
  a := [];
  WriteLn(Length(a), ' ', High(a));
end.
