// A compile error stops the program before anything runs.
var total;
begin
  WriteLn('never');
  total := 1;
  totl := total + 1;
end.
