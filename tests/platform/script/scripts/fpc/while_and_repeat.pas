program WhileAndRepeat;
var
  n, steps: Integer;
begin
  n := 27;
  steps := 0;
  while n <> 1 do begin
    if n mod 2 = 0 then
      n := n div 2
    else
      n := 3 * n + 1;
    steps := steps + 1;
  end;
  WriteLn(steps);
  n := 0;
  repeat
    n := n + 1;
    if n = 2 then
      Continue;
    Write(n, ' ');
  until n >= 5;
  WriteLn;
  repeat
    WriteLn('once');
  until True;
  n := 0;
  while True do begin
    n := n + 1;
    if n = 3 then Break;
  end;
  WriteLn(n);
end.
