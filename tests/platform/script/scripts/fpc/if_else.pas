program IfElse;
var
  i: Integer;
begin
  for i := 1 to 4 do
    if i = 1 then
      WriteLn('one')
    else if i = 2 then
      WriteLn('two')
    else
      if i = 3 then
        WriteLn('three')
      else
        WriteLn('many');
  if i > 10 then WriteLn('never');
  if (i = 4) then begin
    WriteLn('block');
    WriteLn('ends');
  end;
end.
