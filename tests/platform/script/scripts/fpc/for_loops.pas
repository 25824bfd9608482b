program ForLoops;
var
  i, j, sum: Integer;
begin
  sum := 0;
  for i := 1 to 10 do
    sum := sum + i;
  WriteLn(sum);
  for i := 3 downto 1 do
    Write(i, ' ');
  WriteLn;
  for i := 5 to 1 do
    WriteLn('never');
  for i := 1 to 10 do begin
    if i mod 2 = 0 then
      Continue;
    if i > 7 then
      Break;
    Write(i, ' ');
  end;
  WriteLn;
  for i := 1 to 3 do
    for j := 1 to i do
      Write(i * j, ' ');
  WriteLn;
end.
