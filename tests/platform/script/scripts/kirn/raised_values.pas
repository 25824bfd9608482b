// Exceptions keep their message through nested handlers; try/finally inside try/except still runs
// its cleanup before the handler.
var log;

procedure Check(value);
begin
  if value > 2 then
    raise Exception.Create('too big: ' + value);
end;

begin
  log := '';
  try
    try
      Check('1');
      Check('5');
    finally
      log := log + 'cleanup;';
    end;
  except
    on E: Exception do
      log := log + E.Message;
  end;
  WriteLn(log);
end.
