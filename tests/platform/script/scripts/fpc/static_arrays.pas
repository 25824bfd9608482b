program StaticArrays;
var
  a: array[0..4] of Integer;
  b: array[1..3] of string;
  i, sum: Integer;
begin
  for i := Low(a) to High(a) do
    a[i] := i * i;
  sum := 0;
  for i := 0 to 4 do
    sum := sum + a[i];
  WriteLn(sum, ' ', a[3]);
  b[1] := 'x';
  b[2] := 'y';
  b[3] := b[1] + b[2];
  WriteLn(b[3], ' ', Low(b), ' ', High(b), ' ', Length(b));
end.
