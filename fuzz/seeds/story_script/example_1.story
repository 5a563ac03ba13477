"Host": Someone has a surprise for you. @s1e1-date-001
  system: Your choice will be remembered.
compare @s1e1-date-002
  > season1 kai 1 -> necklace
  > season1 leo 2 -> sunset
[necklace]
item Item_Necklace: Shell necklace @s1e1-date-003
-> party
[sunset]
illustration Illu_Sunset s1_sunset: Sunset @s1e1-date-004
[party]
outfit Party @s1e1-date-005
end DressingUp then episode 2 / Start @s1e1-date-006
  outfit Party
  background Villa_Night
  dress Dress_Red $20 marker red_dress
  dress Dress_Blue marker blue_dress
