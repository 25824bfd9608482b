program HardCastChecks;
// A hard typecast of an object to a class it is not of stops with EInvalidCast, as "as" does,
// instead of going on with an object of the wrong class.
uses SysUtils, Classes;
var
  o: TObject;
begin
  o := TStringList.Create;
  try
    WriteLn(Exception(o).Message);
  except
    on E: EInvalidCast do
      WriteLn(E.ClassName, ': ', E.Message);
  end;
  o.Free;
end.
