program SetMembership;
var
  i: Integer;
begin
  for i := 0 to 9 do
    if i in [1, 3, 5..7] then
      Write(i, ' ');
  WriteLn;
  WriteLn(4 in [1..3], ' ', not (4 in [1..3]));
end.
