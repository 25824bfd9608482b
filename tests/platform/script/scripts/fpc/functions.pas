program Functions;

function Square(x: Integer): Integer;
begin
  Result := x * x;
end;

function Cube(x: Integer): Integer;
begin
  Cube := x * Square(x);
end;

function Factorial(n: Integer): Int64;
begin
  if n <= 1 then
    Result := 1
  else
    Result := n * Factorial(n - 1);
end;

function FirstEven(limit: Integer): Integer;
var
  i: Integer;
begin
  Result := -1;
  for i := 1 to limit do
    if i mod 2 = 0 then
      Exit(i);
end;

function Sign(x: Integer): Integer;
begin
  if x < 0 then begin
    Result := -1;
    Exit;
  end;
  Result := 1;
  if x = 0 then
    Result := 0;
end;

function Answer: Integer;
begin
  Result := 42;
end;

begin
  WriteLn(Square(7), ' ', Cube(3));
  WriteLn(Factorial(20));
  WriteLn(FirstEven(9), ' ', FirstEven(1));
  WriteLn(Sign(-5), ' ', Sign(0), ' ', Sign(9));
  WriteLn(Answer, ' ', Answer() + 1);
end.
