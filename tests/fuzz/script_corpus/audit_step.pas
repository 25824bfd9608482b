procedure HandleState;
begin
  State.isVisible := True;
  State.isCompleted := KIRN.GlobalPropertyGetAsNumber('Visits') > 0;
  State.leftButtonText := 'Start';
  State.isLeftButtonVisible := not State.isCompleted;
  KIRN.SetAuditStepDetailText('Walk every area');
  KIRN.SetAuditStepHTMLText('<b>' + KIRN.GetProperty('File.BuildingType') + '</b>');
  KIRN.SetAuditStepHTMLTextArray(VarArrayOf(['<p>', 'one', '</p>']));
end;
