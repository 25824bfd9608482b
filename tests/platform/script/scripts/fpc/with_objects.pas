program WithObjects;
uses SysUtils;
var
  E: Exception;
begin
  E := Exception.Create('first');
  with E do begin
    WriteLn(Message);
    Message := 'second';
  end;
  WriteLn(E.Message);
  E.Free;
  with Exception.Create('temporary') do begin
    WriteLn(Message, ' ', ClassName);
    Free;
  end;
end.
