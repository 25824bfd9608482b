// Texts beside numbers are read as numbers; two texts join and compare as texts; Booleans count as
// -1 and 0.
var a, b, t;
begin
  a := '10';
  b := 5;
  WriteLn(a + b);
  WriteLn(a + 'x');
  WriteLn(a * '3');
  WriteLn(b + '2.5');
  WriteLn(True + 1);
  WriteLn('True' and True);
  WriteLn(a = 10, ' ', a > 9, ' ', '9' < a);
  t := Unassigned;
  WriteLn(t + 1, ' [', t + '', ']');
  WriteLn(7 / 2);
  WriteLn(2147483647 + 1);
  WriteLn($FF009900);
  WriteLn($FF000000 or $9900);
end.
