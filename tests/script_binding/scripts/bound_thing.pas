program BoundThingScript;

{$mode delphi}

uses SysUtils, BoundThing;

var
  t: TBoundThing;
  i: Integer;
begin
  t := TBoundThing.CREATE;
  t.nAmE := 'Boiler';
  T.width := 2.5;
  t.COUNT := 3;
  t.Active := True;
  t.NOTE := 'checked';
  WriteLn(t.Name, ' ', FloatToStr(t.Width), ' ', t.count, ' ', t.ACTIVE, ' ', t.Note);
  WriteLn(FloatToStr(t.area(4)));
  t.rename('Furnace');
  WriteLn(t.DESCRIBE);
  WriteLn(t.AddPart('valve', 1.5));
  WriteLn(t.addpart('pump', 0.25));
  WriteLn(t.ITEMS.Count);
  for i := 0 to t.Items.Count - 1 do
    WriteLn(t.items[i].CAPTION, ' ', FloatToStr(t.Items[i].size));
  WriteLn(t[1].Caption);
  t.Parts[0].Size := 3;
  WriteLn(FloatToStr(T.ITEMS[0].Size * 2));
  with t do
    WriteLn(name, ' ', count * 2);
  try
    t.Fail;
    WriteLn('not reached');
  except
    on E: Exception do
      WriteLn('caught: ', E.Message);
  end;
  t.Free;
end.
