function Calculate(changedProperty): Variant;
var names, annotation: Variant;
  i: Integer;
begin
  names := KIRN.GetDocumentNames;
  for i := VarArrayLowBound(names, 1) to VarArrayHighBound(names, 1) do
    if KIRN.IsDocumentSigned(names[i]) and KIRN.IsPDFDocumentProcessed(names[i]) then
      KIRN.LogString(names[i]);
  annotation := KIRN.GetPDFAnnotationObject('Contract', 'Client Name');
  if KIRN.HasPDFAnnotationObject('contract', 'SIGN') then
    Result := annotation.text + IntToStr(annotation.pageIndex);
  KIRN.GetPDFAnnotationItemList('Contract');
  KIRN.OpenArea('Hall');
  KIRN.OpenAreaItemExisting('hall', 'LED tube');
  KIRN.OpenInspectionRating('M1', 'T1', '{11111111-2222-3333-4444-555555555555}');
  KIRN.SetInspectionRating('M1', 'T1', '{11111111-2222-3333-4444-555555555555}', 'passed');
  Result := Result + KIRN.GetInspectionRating('m1', 't1', '{11111111-2222-3333-4444-555555555555}');
  KIRN.OpenUtilityByFuelType('Gas');
  Result := Result + VarToStr(KIRN.GetAreaNames[0]) + VarToStr(KIRN.GetProposalIDs[0]);
end;
