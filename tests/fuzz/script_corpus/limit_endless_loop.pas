function Calculate(changedProperty): Variant;
var i: Integer;
begin
  i := 0;
  while True do
    i := i + 1;
  Result := i;
end;
