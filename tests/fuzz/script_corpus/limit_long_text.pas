function Calculate(changedProperty): Variant;
var s: String;
  list: TStringList;
begin
  s := 'lamp';
  list := TStringList.Create;
  try
    while True do
    begin
      s := s + s;
      list.Add(Copy(s, 1, 1000));
    end;
  finally
    list.Free;
  end;
  Result := Length(s);
end;
