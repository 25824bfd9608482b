program CommentsAndLetterCase;
{$H+}
// a line comment
{ a brace comment
  over two lines }
(* a parenthesis-star comment { with a brace inside } *)
VAR
  Counter: Integer;
BEGIN
  counter := 1; // trailing comment
  COUNTER := Counter + 1 { inline } + (* inline *) 1;
  writeln(cOuNtEr);
  WriteLn('text with // and { } inside');
END.
