program TypeSections;

type
  TAmount = Double;
  TCount = Integer;
  TDigits = array[0..2] of Integer;
  TColor = (Red, Green, Blue);
  TColors = set of TColor;
  TSmall = 1..10;

var
  amount: TAmount;
  count: TCount;
  digits: TDigits;
  color: TColor;
  small: TSmall;
  i: Integer;

function Total(const d: TDigits): Integer;
type
  TIndex = 0..2;
var
  k: TIndex;
begin
  Result := 0;
  for k := 0 to 2 do
    Result := Result + d[k];
end;

begin
  amount := 2.5;
  count := 3;
  WriteLn(amount * count:0:2);
  for i := 0 to 2 do
    digits[i] := (i + 1) * 10;
  WriteLn(Total(digits));
  WriteLn(Low(digits), ' ', High(digits));
  color := Blue;
  WriteLn(Ord(color), ' ', Ord(Red), ' ', Ord(Green));
  if color in [Green, Blue] then
    WriteLn('cool colour');
  small := 7;
  WriteLn(small + 1);
end.
