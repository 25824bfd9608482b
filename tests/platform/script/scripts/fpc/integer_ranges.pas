program IntegerRanges;
var
  i: Int64;
  n: Integer;
begin
  i := 2147483647;
  i := i + 1;
  WriteLn(i);
  i := 4294967296;
  WriteLn(i * 4);
  n := -2147483647;
  WriteLn(n - 1);
  i := 3000000000;
  WriteLn(i div 7, ' ', i mod 7);
end.
