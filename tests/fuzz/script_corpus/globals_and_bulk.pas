function Calculate(changedProperty): Variant;
var table: Variant;
  names: Variant;
begin
  KIRN.GlobalPropertySet('Visits', KIRN.GlobalPropertyGetAsNumber('visits') + 1);
  KIRN.GlobalPropertySet('Seen', True);
  if KIRN.GlobalPropertyExists('Budget') then KIRN.GlobalPropertyDelete('Budget');
  names := VarArrayOf(['Lamp', 'Watts']);
  table := KIRN.RetrieveGlobalPropertiesRecommendedAndExistingBulk('LED', names, True, 'P1');
  KIRN.LogTDataAccessorBulkResult(table);
  KIRN.GlobalPropertiesDump;
  Result := KIRN.GlobalPropertyGetAsString('Visits') + VarToStr(VarArrayHighBound(names, 1));
end;

function IsComplete: Boolean;
begin
  Result := KIRN.GlobalPropertyGetAsBoolean('Seen') and (KIRN.GetProperty('Watts') > 0);
end;
