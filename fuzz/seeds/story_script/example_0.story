# Kai greets the heroine; the premium answer wins him over and the villa tonight.
scene Beach_Day fade music Theme_Calm @s1e1-start-001

kai (Casual, Smile, None): Welcome to the island, [NAME]. @s1e1-start-002
  > Thanks, Kai! -> thanks
  > $15 Take me to the villa. -> villa

[thanks]
set kai +1 @s1e1-start-003
-> summer
[villa]
set kai +3, villa_early @s1e1-start-004

[summer]
player (None, Happy): This summer is going to be fun. @s1e1-start-005
  with villa_early:  And the villa is mine tonight.
if kai > 2 else -> home @s1e1-start-006
continue Date @s1e1-start-007
[home]
end MainMenu @s1e1-start-008

note: Kai's points decide whether the date happens tonight. @s1e1-start-note
