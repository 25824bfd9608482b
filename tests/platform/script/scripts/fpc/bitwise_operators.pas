program BitwiseOperators;
var
  a, b: Integer;
  big: Int64;
begin
  a := 12;
  b := 10;
  WriteLn(a and b, ' ', a or b, ' ', a xor b);
  WriteLn(not a);
  WriteLn(1 shl 4, ' ', 256 shr 2);
  a := 1;
  WriteLn(a shl 31);
  a := -8;
  WriteLn(a shr 1);
  big := 4294967296;
  WriteLn(big shl 4, ' ', big shr 30);
  WriteLn($F0 and $3C);
end.
