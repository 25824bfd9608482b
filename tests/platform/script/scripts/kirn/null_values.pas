// Null propagates through arithmetic and compares equal only to Null; the short-circuit "and"
// guards a comparison that would not order.
var n, r;
begin
  n := Null;
  r := n + 1;
  WriteLn(r = Null, ' ', n = Null, ' ', n <> Null, ' ', n = 0, ' ', n < 1, ' ', n > 1);
  WriteLn('[', n, ']');
  if (n <> Null) and (n > 5) then
    WriteLn('not reached')
  else
    WriteLn('guarded');
  r := 'a' + n;
  WriteLn(r = Null);
  WriteLn(not n = Null);
end.
