// Types may be left out of variables, parameters and results; values carry their own type.
var x, y;

function Combine(a, b): Variant;
begin
  Result := a + b;
end;

procedure Bump(var v; step);
begin
  v := v + step;
end;

begin
  x := Combine(1, 2);
  y := Combine('1', '2');
  WriteLn(x, ' ', y);
  Bump(x, 10);
  Bump(y, 10);
  WriteLn(x, ' ', y);
  x := 'now text';
  WriteLn(x);
end.
