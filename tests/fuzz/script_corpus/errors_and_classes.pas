var
  Count: Integer;

procedure Bump(n: Integer);
begin
  if n < 0 then raise Exception.Create('negative');
  Count := Count + n;
end;

function Square(x: Integer): Integer;
begin
  Result := x * x;
end;

function Calculate(changedProperty): Variant;
var a: array[0..3] of Integer;
  v: Variant;
  i: Integer;
begin
  for i := Low(a) to High(a) do a[i] := Square(i);
  v := VarArrayCreate([0, 2], varVariant);
  v[1] := 'x';
  try
    Bump(a[3]);
    Bump(-1);
  except
    on E: Exception do Result := E.Message;
  end;
  try
    Result := Result + IntToStr(10 div (Count - 9));
  finally
    Count := 0;
  end;
  case Count of
    0..5: Result := Result + ' small';
  else
    Result := Result + ' ' + IntToStr(Count);
  end;
  if VarIsNull(v[0]) or VarIsEmpty(v[0]) then Result := Result + VarToStr(v[1]) + IntToStr(VarType(v));
end;
