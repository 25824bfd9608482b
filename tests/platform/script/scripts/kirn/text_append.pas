// Adding to a variable keeps the meaning of "+": text joins text, a number makes the sum numeric.
var s, n, i;

function Grow(var t; piece): Integer;
begin
  t := t + piece;
  Result := Length(t);
end;

begin
  s := '';
  for i := 1 to 5 do
    s := s + 'ab';
  WriteLn(s, ' ', Length(s));
  n := '1';
  n := n + 2;
  WriteLn(n);
  n := 'x';
  n := n + Null;
  WriteLn(n = Null);
  s := 'a';
  WriteLn(Grow(s, 'bc'), ' ', s);
end.
