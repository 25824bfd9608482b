program Strings;
var
  s: string;
  i: Integer;
begin
  s := 'Hello';
  s := s + ', ' + 'world';
  WriteLn(s);
  WriteLn(Length(s));
  WriteLn(s[1], s[Length(s)]);
  s[1] := 'J';
  WriteLn(s);
  for i := 1 to 3 do
    s := s + '!';
  WriteLn(s);
  WriteLn(Ord('A'), ' ', Chr(98));
  WriteLn('line1'#13#10'line2');
end.
