program CaseStatement;
var
  i: Integer;
begin
  for i := 0 to 12 do
    case i of
      0: WriteLn(i, ' zero');
      1, 3, 5: WriteLn(i, ' odd small');
      6..9: begin
          Write(i);
          WriteLn(' middle');
        end;
      10, 11..11: WriteLn(i, ' ten or eleven');
    else
      WriteLn(i, ' other');
    end;
  case 7 of
    1: WriteLn('no');
  end;
  WriteLn('done');
end.
