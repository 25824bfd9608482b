program ClassTests;
// "is" tests the class of an instance and its ancestors; "as" passes an instance of the class on
// and raises EInvalidCast for any other.
uses SysUtils, Classes;
var
  o, list: TObject;
  found: Exception;
begin
  o := EConvertError.Create('bad text');
  WriteLn(o is EConvertError, ' ', o is Exception, ' ', o is EMathError, ' ', o is TStringList);
  WriteLn((o as Exception).Message);
  found := o as EConvertError;
  WriteLn(found.ClassName);
  try
    WriteLn((o as EMathError).Message);
  except
    on E: EInvalidCast do
      WriteLn(E.ClassName, ' is Exception: ', E is Exception);
  end;
  list := TStringList.Create;
  (list as TStringList).Add('first');
  WriteLn(list is TStringList, ' ', list is Exception, ' ', (list as TStringList).Count);
  try
    (list as Exception).Message := 'x';
  except
    on E: Exception do
      WriteLn('cast of a list: ', E.ClassName);
  end;
  list.Free;
  o.Free;
  o := nil;
  WriteLn(o is Exception, ' ', Assigned(o as Exception));
  try
    raise EDivByZero.Create('zero');
  except
    on E: Exception do
      if E is EIntError then
        WriteLn('caught ', E.ClassName, ' as EIntError');
  end;
end.
