function Down(n: Integer): Integer;
begin
  Result := Down(n + 1) + 1;
end;

function Calculate(changedProperty): Variant;
begin
  Result := Down(0);
end;
