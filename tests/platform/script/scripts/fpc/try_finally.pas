program TryFinally;
uses SysUtils;
var
  i, first, second: Integer;

function Guarded(stop: Boolean): Integer;
begin
  Result := 0;
  try
    Result := 1;
    if stop then
      Exit;
    Result := 2;
  finally
    WriteLn('finally of Guarded');
  end;
end;

begin
  first := Guarded(True);
  second := Guarded(False);
  WriteLn(first, ' ', second);
  for i := 1 to 3 do
    try
      if i = 2 then
        Break;
      WriteLn('body ', i);
    finally
      WriteLn('finally ', i);
    end;
  try
    try
      raise Exception.Create('boom');
    finally
      WriteLn('cleanup');
    end;
  except
    on E: Exception do
      WriteLn('then caught ', E.Message);
  end;
end.
