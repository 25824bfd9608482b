function Calculate(changedProperty): Variant;
var list: TStringList;
  i: Integer;
begin
  list := TStringList.Create;
  try
    list.Delimiter := ';';
    list.StrictDelimiter := True;
    list.DelimitedText := 'b;a;"c;d";Lamp=T8;Watts=32';
    list.Add('z=last');
    list.Sort;
    for i := 0 to list.Count - 1 do
      KIRN.LogString(list.Strings[i] + ' ' + list.Names[i]);
    list.CommaText := list.Text;
    Result := list.Values['Lamp'] + '|' + IntToStr(list.IndexOf('a')) + '|' + list.CommaText;
    list.Delete(0);
    list.Clear;
  finally
    list.Free;
  end;
end;
