function Calculate(changedProperty): Variant;
var ids, targets: Variant;
begin
  ids := KIRN.SearchGlobalRecommendedItemIDS('LED');
  targets := KIRN.GetRecommendedTargetIDs('M1', 'T1');
  KIRN.SetPropertyRecommended('M1', 'T1', 'Watts', 18);
  Result := VarToStr(KIRN.GetPropertyGlobalRecommended('M1', 'T1', 'Watts'))
    + VarToStr(KIRN.SearchGlobal('LED', 'Lamp', True)[0]) + VarToStr(KIRN.SearchGlobalExistingItemIDS('LED')[0])
    + VarToStr(KIRN.GetPropertyGlobal('LED', 'H1', 'Lamp'));
  if KIRN.HasAreaItemNotes then Result := Result + 'notes';
end;
