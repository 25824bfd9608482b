program TypedAssignment;
// Assigning converts a value to the declared type of the variable, of a by-value parameter and of
// a function result.
uses SysUtils, Variants;
var
  v: Variant;
  s: string;
  n: Integer;
  i: Int64;
  d: Double;
  b: Boolean;
  t: TDateTime;

function Twice(x: Integer): Integer;
begin
  Result := x * 2;
end;

function Shout(const text: string): string;
begin
  Result := text + '!';
end;

function AsText(x: Variant): string;
begin
  Result := x;
end;

function Half(x: Double): Double;
begin
  Result := x / 2;
end;

procedure TryInteger(const what: string; value: Variant);
begin
  try
    n := value;
    WriteLn(what, ' gives ', n);
  except
    on E: EVariantError do
      WriteLn(what, ' fails with a variant error: ', E is EVariantError);
  end;
end;

begin
  v := 12;
  s := v;
  WriteLn(s + '!');
  WriteLn(Length(s));
  v := 2.5;
  s := v;
  WriteLn(s + '!');
  v := True;
  s := v;
  WriteLn(s);
  v := '41';
  n := v;
  WriteLn(n + 1);
  v := 2.5;
  n := v;
  WriteLn(n);
  v := 3.5;
  n := v;
  WriteLn(n);
  v := True;
  n := v;
  WriteLn(n);
  v := 3000000000.0;
  n := v;
  WriteLn(n);
  v := '5000000000';
  i := v;
  WriteLn(i + 1);
  v := 7;
  d := v;
  WriteLn(d / 2);
  v := '1.5';
  d := v;
  WriteLn(d * 2);
  v := 1;
  b := v;
  WriteLn(b);
  v := 0;
  b := v;
  WriteLn(b);
  v := 'true';
  b := v;
  WriteLn(b);
  v := 45000.5;
  t := v;
  WriteLn(t + 1:0:2);
  WriteLn(Twice(v));
  v := 12;
  WriteLn(Shout(v));
  v := 45000.5;
  WriteLn(AsText(3) + AsText(4));
  WriteLn(Half(v));
  TryInteger('12', '12');
  TryInteger('abc', 'abc');
  v := Null;
  try
    s := v;
    WriteLn('not reached');
  except
    on E: EVariantError do
      WriteLn('Null into a string: ', E.ClassName);
  end;
  try
    n := v;
    WriteLn('not reached');
  except
    on E: EVariantError do
      WriteLn('Null into an integer: ', E.ClassName);
  end;
  v := 'abc';
  try
    b := v;
    WriteLn('not reached');
  except
    on E: EVariantError do
      WriteLn('abc into a Boolean fails: ', E is EVariantError);
  end;
  try
    d := v;
    WriteLn('not reached');
  except
    on E: EVariantError do
      WriteLn('abc into a Double fails: ', E is EVariantError);
  end;
  WriteLn('variables keep their values: ', s, ' ', n, ' ', b);
end.
