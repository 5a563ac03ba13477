# Season 1, episode 1, after the character builder: Cal welcomes the heroine to the villa. What
# she answers moves his feelings for her; the premium answer also remembers the postcard, which
# episode 2 brings up again.

scene Villa_Pool left @s1e1-arrival-001

heroine_s1 (None, Happy): Ten hours of flying for one swimming pool. Worth it. @s1e1-arrival-002
cal (Shirt, Happy): Hey, new girl. I'm Cal. I'm told I'm the villa's welcome committee. @s1e1-arrival-003
  > Hi, Cal. -> friendly
  > Is that a sunburn? -> teasing
  > $5 I brought you a postcard from the airport. -> gift

[friendly]
set cal +1 @s1e1-arrival-004
-> verdict
[teasing]
set cal -1 @s1e1-arrival-005
-> verdict
[gift]
set cal +2, brought_gift @s1e1-arrival-006

[verdict]
if cal > 0 else -> tough_crowd @s1e1-arrival-007
cal: I'm glad you're here. Really. @s1e1-arrival-008
-> done
[tough_crowd]
cal (Shirt, Sad): Tough crowd. I'll win you over. @s1e1-arrival-009

[done]
end MainMenu @s1e1-arrival-010
