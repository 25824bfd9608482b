function Calculate(changedProperty): Variant;
begin
  KIRN.SetBackgroundColor('Lamp', VeltrinDangerRed);
  KIRN.OverrideValueListItems('Lamp', VarArrayOf(['T8', 'T5', 2, 2.5]));
  KIRN.SetDefaultOperatingSchedule('Office', 40, 10, True, False);
  DynamicUIConfiguration.isEnabledPhotoButton := False;
  Result := KIRN.TableLookup('Wattage', 't8') + KIRN.TableLookupDual('Rebate', 'LED', 'Office')
    + KIRN.RegExReplace('Lamp T8 32W', 'T(\d+)', 'T-$1') + VarToStr(KIRN.RegExSplit('a,b;c', '[,;]')[2]);
  if KIRN.RegExIsMatch('Lamp T8', 'T\d+') then
    KIRN.BulkValidation(VarArrayOf([VarArrayOf(['Watts', 'too high', True])]));
  Result := Result + Utilities.items[0].Name + FloatToStr(Utilities.items[0].Usage);
end;
