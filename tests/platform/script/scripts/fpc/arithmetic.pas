program Arithmetic;
var
  a, b: Integer;
  d: Double;
begin
  a := 17;
  b := 5;
  WriteLn(a + b, ' ', a - b, ' ', a * b);
  WriteLn(a div b, ' ', a mod b);
  WriteLn(-a div b, ' ', -a mod b);
  WriteLn(a div -b, ' ', a mod -b);
  d := a / b;
  WriteLn(d);
  d := 10 / 4;
  WriteLn(d);
  WriteLn(2 + 3 * 4, ' ', (2 + 3) * 4);
  WriteLn(-a + 1, ' ', -(a + 1));
  WriteLn(10 - 2 - 3);
  WriteLn(100 div 10 div 5);
  d := 1.5 * 4;
  WriteLn(d);
  d := a + 0.25;
  WriteLn(d);
end.
