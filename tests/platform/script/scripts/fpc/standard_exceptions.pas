program StandardExceptions;
// Library routines raise Delphi's exception classes, which handlers catch by class or by an
// ancestor; a bare raise passes the same object on.
uses SysUtils, Variants;
var
  zero: Integer;
  v: Variant;
  n: Integer;

procedure Report(E: Exception);
begin
  WriteLn(E.ClassName, ' is Exception: ', E is Exception);
end;

begin
  try
    n := StrToInt('abc');
  except
    on E: EConvertError do
      Report(E);
  end;
  try
    WriteLn(StrToFloat('1.5x'));
  except
    on E: EConvertError do
      Report(E);
  end;
  try
    WriteLn(StrToDate('not a date'));
  except
    on E: EConvertError do
      Report(E);
  end;
  try
    WriteLn(Format('%d', ['abc']));
  except
    on E: EConvertError do
      Report(E);
  end;
  try
    WriteLn(Format('%d and %d', [1]));
  except
    on E: EConvertError do
      Report(E);
  end;
  zero := 0;
  try
    WriteLn(10 div zero);
  except
    on E: EIntError do
      WriteLn(E.ClassName, ' under EIntError: ', E.Message, '; EExternal: ', E is EExternal);
  end;
  try
    WriteLn(10 mod zero);
  except
    on E: EDivByZero do
      WriteLn(E.ClassName, ': ', E.Message);
  end;
  try
    raise EZeroDivide.Create('float division');
  except
    on E: EMathError do
      WriteLn(E.ClassName, ' under EMathError: ', E.Message);
  end;
  try
    raise EOverflow.Create('too large');
  except
    on E: EIntError do
      WriteLn('not an integer error');
    on E: EMathError do
      WriteLn(E.ClassName, ' under EMathError: ', E.Message, '; EExternal: ', E is EExternal);
  end;
  try
    raise ERangeError.Create('out of range');
  except
    on E: EMathError do
      WriteLn('not a floating-point error');
    on E: EIntError do
      WriteLn(E.ClassName, ' under EIntError: ', E.Message);
  end;
  v := 'abc';
  try
    n := v;
  except
    on E: EConvertError do
      WriteLn('not a conversion error');
    on E: EVariantError do
      WriteLn('variant conversion: ', E is EVariantError);
  end;
  try
    try
      n := StrToInt('12x');
    except
      on E: EConvertError do begin
        E.Message := 'changed ' + E.ClassName;
        raise;
      end;
    end;
  except
    on E: Exception do
      WriteLn('re-raised ', E.ClassName, ': ', E.Message);
  end;
  try
    try
      raise EConvertError.Create('own message');
    except
      raise;
    end;
  except
    on E: EConvertError do
      WriteLn('re-raised ', E.ClassName, ': ', E.Message);
  end;
  try
    raise EConvertError.Create('unhandled here');
  except
    on E: EMathError do
      WriteLn('not reached');
    else
      WriteLn('else branch');
  end;
end.
