function Calculate(changedProperty): Variant;
var d: TDateTime;
  y, m, day: Word;
  x: Double;
begin
  x := Sqrt(Abs(-16.0)) + Power(2, 10) + Exp(1) + Ln(10) + Frac(3.75) + Int(2.5) + Sqr(3);
  x := x + Round(2.5) + Trunc(-2.7) + Max(3, 4) + Min(1.5, 2) + StrToFloat('1.25') + StrToInt('42');
  d := EncodeDate(2024, 2, 29);
  DecodeDate(d + 365, y, m, day);
  Result := FormatDateTime('yyyy-mm-dd hh:nn:ss ampm', d) + ' ' + DateToStr(StrToDate('2024-03-01'))
    + ' ' + FormatFloat('#,##0.00', x) + ' ' + IntToStr(y) + '/' + IntToStr(m) + '/' + IntToStr(day)
    + ' ' + Format('%d %5.2f %-8s %x %e %g %u', [42, x, 'left', 255, x, x, 7]);
  if Now < d then Result := Result + ' past';
end;
