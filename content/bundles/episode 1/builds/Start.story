# Season 1, episode 1: the heroine boards the flight to the island, and the producers ask what
# she looks like (the character builder), before the villa.

scene Airport_Gate fade music Theme_Breeze @s1e1-start-001

dana (Headset, Happy): Flight 22 to the island. You're the last contestant to board. @s1e1-start-002
dana (Headset, Basic): First, the producers need to know what you look like. Humour them. @s1e1-start-003

end CharacterBuilder then episode 1 / Arrival @s1e1-start-004
  dress Sundress_Coral
  dress Jumpsuit_Teal
