# Season 1, episode 2: night at the villa. Cal remembers the postcard if she brought one, and the
# heroine's thoughts follow how much he likes her.

scene Villa_Night fade music Theme_Moon @s1e2-start-001

if brought_gift else -> no_gift @s1e2-start-002
cal (Shirt, Happy): I pinned your postcard above my bed. It's the only thing up there. @s1e2-start-003
-> his_feelings
[no_gift]
cal (Shirt, Basic): So, what brings you to an island full of strangers? @s1e2-start-004

[his_feelings]
if cal = 2 else -> stars @s1e2-start-005
heroine_s1 (None, Happy): He remembered. Of course he remembered. @s1e2-start-006
-> lights_out
[stars]
heroine_s1 (None, Basic): The stars here are unreal. @s1e2-start-007

[lights_out]
dana (Headset, Basic): Lights out in five, everyone. Tomorrow is recoupling day. @s1e2-start-008
end MainMenu @s1e2-start-009
