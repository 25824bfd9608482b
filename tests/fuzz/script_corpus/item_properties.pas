function Calculate(changedProperty): Variant;
var watts, count: Double;
begin
  watts := KIRN.GetProperty('Watts');
  count := StrToFloatDef(VarToStr(KIRN.GetProperty('Fixtures')), 1);
  KIRN.SetProperty('TotalWatts', watts * count);
  KIRN.SetProperty('Label', UpperCase(KIRN.GetProperty('Lamp')) + ' ' + FloatToStr(watts));
  if changedProperty = 'Watts' then
    KIRN.SetVisibility('Dimmable', watts > 20);
  Result := Format('%s: %.1f W in %s', [KIRN.GetProperty('Lamp'), watts * count, KIRN.GetProperty('File.ZIP')]);
end;
