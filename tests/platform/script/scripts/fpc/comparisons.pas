program Comparisons;
var
  s, t: string;
  d: Double;
begin
  WriteLn(1 < 2, ' ', 2 <= 2, ' ', 3 > 4, ' ', 4 >= 5, ' ', 5 = 5, ' ', 5 <> 5);
  s := 'apple';
  t := 'Apple';
  WriteLn(s = t, ' ', s > t, ' ', s < 'banana', ' ', 'abc' < 'abd', ' ', 'ab' < 'abc');
  d := 0.5;
  WriteLn(d < 1, ' ', d = 0.5, ' ', 1 > d);
  WriteLn(False < True, ' ', True = True);
end.
