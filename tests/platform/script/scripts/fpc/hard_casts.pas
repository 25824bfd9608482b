program HardCasts;
// A hard typecast to a class, TStringList(o), takes the object as that class without converting
// it: its members are reached through the cast, "is" still sees the object's own class, and nil
// stays nil.
uses SysUtils, Classes;
var
  o: TObject;
  list: TStringList;
  failure: Exception;
begin
  o := TStringList.Create;
  TStringList(o).Add('first');
  TStringList(o).Add('second');
  WriteLn(TStringList(o).Count, ' ', TStringList(o)[1]);
  WriteLn(TObject(o) is TStringList, ' ', TObject(o) is Exception, ' ', TObject(o).ClassName);
  list := TStringList(o);
  WriteLn(list.Text = TStringList(o).Text);
  o.Free;
  try
    raise EConvertError.Create('bad text');
  except
    on E: Exception do
    begin
      WriteLn(TObject(E) is EConvertError, ' ', TObject(E) is TStringList);
      failure := Exception(E);
      WriteLn(failure.ClassName, ': ', Exception(TObject(E)).Message);
    end;
  end;
  o := nil;
  WriteLn(Assigned(TStringList(o)), ' ', TObject(o) is TStringList);
end.
