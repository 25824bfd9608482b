program Declarations;
const
  Base = 10;
  Twice = Base * 2;
  Greeting = 'hi';
  Enabled = True;
var
  x, y: Integer;
  text: string;
  flag: Boolean;
begin
  x := Twice + 1;
  y := x;
  text := Greeting + ' there';
  flag := Enabled;
  WriteLn(x, ' ', y, ' ', text, ' ', flag);
end.
