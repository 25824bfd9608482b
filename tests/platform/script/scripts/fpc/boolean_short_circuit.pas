program BooleanShortCircuit;
var
  calls: Integer;
  b: Boolean;

function Touch(value: Boolean): Boolean;
begin
  calls := calls + 1;
  Result := value;
end;

begin
  calls := 0;
  b := False and Touch(True);
  WriteLn(b, ' ', calls);
  b := True or Touch(True);
  WriteLn(b, ' ', calls);
  b := True and Touch(False);
  WriteLn(b, ' ', calls);
  b := False or Touch(True);
  WriteLn(b, ' ', calls);
  b := not (True and False);
  WriteLn(b);
  b := True xor True;
  WriteLn(b);
  b := (1 < 2) and (2 < 3) or False;
  WriteLn(b);
end.
