program DeepRecursion;
// A plain recursive function ten thousand calls deep.
function Sum(n: Integer): Integer;
begin
  if n = 0 then
    Result := 0
  else
    Result := n + Sum(n - 1);
end;

function Depth(n: Integer; const path: string): Integer;
var
  inner: Integer;
begin
  if n = 0 then
    Result := Length(path)
  else begin
    try
      inner := Depth(n - 1, 'x');
    finally
      Result := inner + 1;
    end;
  end;
end;

begin
  WriteLn(Sum(10000));
  WriteLn(Depth(10000, 'abc'));
end.
