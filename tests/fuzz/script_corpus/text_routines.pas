function Calculate(changedProperty): Variant;
var s, t: String;
  i: Integer;
begin
  s := '  Lamp T8, 32 W ; ballast  ';
  t := Trim(s) + '|' + TrimLeft(s) + '|' + TrimRight(s);
  t := t + IntToStr(Pos('T8', s)) + Copy(s, 3, 4) + LowerCase(s);
  Delete(s, 1, 2);
  Insert('>>', s, 3);
  t := t + StringReplace(s, 'a', 'A', [rfReplaceAll, rfIgnoreCase]) + QuotedStr(s);
  for i := 1 to Length(s) do
    if Ord(s[i]) > 64 then t := t + Chr(Ord(s[i]) + 1);
  if SameText(s, 'LAMP') or (CompareText('a', 'B') < 0) then t := t + 'x';
  Result := t;
end;
