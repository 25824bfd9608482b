program Literals;
const
  Colour = $FF009900;
  Small = $0A;
var
  d: Double;
begin
  WriteLn(42);
  WriteLn(-7);
  WriteLn(Colour);
  WriteLn(Small);
  WriteLn($7FFFFFFF);
  WriteLn(9223372036854775807);
  d := 1.5e3;
  WriteLn(d);
  d := 2.5E-2;
  WriteLn(d);
  d := 0.1;
  WriteLn(d);
  WriteLn('it''s');
  WriteLn('');
  WriteLn(#65#66'C'#$44);
  WriteLn('a'#9'b');
  WriteLn(True, ' ', False);
end.
