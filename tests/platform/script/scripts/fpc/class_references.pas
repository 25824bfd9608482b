program ClassReferences;
// A class name stands for its class: it answers ClassName and InheritsFrom, and TObject is the
// root of every class, so any instance is a TObject and TObject.Create makes a plain object.
// An instance answers ClassType, the class it was made of.
uses SysUtils, Classes;
var
  o, list, plain: TObject;
  e: Exception;
begin
  WriteLn(EConvertError.ClassName, ' ', Exception.ClassName, ' ', TObject.ClassName, ' ', TStringList.ClassName);
  WriteLn(EConvertError.InheritsFrom(Exception), ' ', EDivByZero.InheritsFrom(EIntError), ' ',
    Exception.InheritsFrom(EConvertError), ' ', EConvertError.InheritsFrom(TObject), ' ',
    TStringList.InheritsFrom(TObject), ' ', TStringList.InheritsFrom(Exception));

  o := EConvertError.Create('bad text');
  WriteLn(o is TObject, ' ', o is Exception, ' ', (o as TObject).ClassName);
  WriteLn(o.ClassType.ClassName, ' ', o.ClassType = EConvertError, ' ', o.ClassType = Exception);
  WriteLn(o.InheritsFrom(Exception), ' ', o.InheritsFrom(EMathError), ' ', o.ClassType.InheritsFrom(TObject));

  list := TStringList.Create;
  WriteLn(list is TObject, ' ', list.ClassName, ' ', list.ClassType.ClassName, ' ', list.InheritsFrom(TObject));
  list.Free;

  plain := TObject.Create;
  WriteLn(plain is TObject, ' ', plain is Exception, ' ', plain.ClassName, ' ', plain.ClassType = TObject);
  try
    e := plain as Exception;
    WriteLn(e.Message);
  except
    on E: EInvalidCast do
      WriteLn('plain object as Exception: ', E.ClassName);
  end;
  plain.Free;

  try
    raise EDivByZero.Create('zero');
  except
    on E: TObject do
      WriteLn('caught as TObject: ', E.ClassName, ' ', E.ClassType.ClassName);
  end;
  o.Free;
end.
