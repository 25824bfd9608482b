// An error nothing catches ends the program with its position.
var list;
begin
  WriteLn('before');
  list := [1, 2, 3];
  WriteLn(list[3]);
  WriteLn('not reached');
end.
