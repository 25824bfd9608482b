// Case labels may be texts and text ranges.
procedure Classify(s);
begin
  case s of
    'alpha': WriteLn(s, ': first');
    'beta', 'gamma': WriteLn(s, ': second or third');
    'm'..'p': WriteLn(s, ': between m and p');
  else
    WriteLn(s, ': unknown');
  end;
end;

begin
  Classify('alpha');
  Classify('gamma');
  Classify('nu');
  Classify('zeta');
end.
