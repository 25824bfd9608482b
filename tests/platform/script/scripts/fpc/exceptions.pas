program Exceptions;
uses SysUtils;
var
  i, zero: Integer;

procedure Fail(const text: string);
begin
  raise Exception.Create(text);
end;

begin
  try
    Fail('first');
    WriteLn('not reached');
  except
    on E: Exception do
      WriteLn('caught ', E.Message, ' of ', E.ClassName);
  end;
  try
    try
      Fail('inner');
    except
      on E: Exception do begin
        WriteLn('handling ', E.Message);
        raise;
      end;
    end;
  except
    on E: Exception do
      WriteLn('re-raised ', E.Message);
  end;
  zero := 0;
  try
    i := 10 div zero;
    WriteLn(i);
  except
    on E: Exception do
      WriteLn('division: ', E.Message);
  end;
  try
    Fail('plain');
  except
    WriteLn('plain handler');
  end;
  WriteLn('end');
end.
