program NestedRoutines;

function Outer(n: Integer): Integer;
var
  total: Integer;

  procedure Add(x: Integer);
  begin
    total := total + x;
  end;

  function Twice(x: Integer): Integer;

    function Inner: Integer;
    begin
      Inner := x + n;
    end;

  begin
    Result := Inner * 2;
  end;

var
  i: Integer;
begin
  total := 0;
  for i := 1 to n do
    Add(i);
  Result := total + Twice(1);
end;

begin
  WriteLn(Outer(4));
end.
