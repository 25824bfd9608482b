program Parameters;
var
  a, b: Integer;
  s: string;

procedure Swap(var x, y: Integer);
var
  t: Integer;
begin
  t := x;
  x := y;
  y := t;
end;

procedure ByValue(x: Integer);
begin
  x := x * 100;
  WriteLn('inside ', x);
end;

procedure Show(const text: string; times: Integer);
var
  i: Integer;
begin
  for i := 1 to times do
    Write(text);
  WriteLn;
end;

procedure Append(var target: string; const suffix: string);
begin
  target := target + suffix;
end;

procedure NoParams;
begin
  WriteLn('no parameters');
end;

begin
  a := 1;
  b := 2;
  Swap(a, b);
  WriteLn(a, ' ', b);
  ByValue(a);
  WriteLn(a);
  Show('ab', 3);
  s := 'x';
  Append(s, 'y');
  Append(s, 'z');
  WriteLn(s);
  NoParams;
  NoParams();
end.
