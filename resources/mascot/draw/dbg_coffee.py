from coffee import *
import coffee
s = shapes()
body = s['body']
skin = inset(body, RIM)
cutout = union(s['soleL'].buffer(RIM, RES), s['soleR'].buffer(RIM, RES), s['lap'].buffer(RIM, RES), s['cup'].buffer(13, RES))
src = open('coffee.py').read()
a = src.index("    slits = []"); b = src.index("    skin = largest(soften(skin.difference(cutout), 6)")
exec("\n".join(l[4:] for l in src[a:b].splitlines()))
sk = soften(skin.difference(cutout), 6).difference(union(*slits))
print([ (p.area, len(p.interiors)) for p in parts(sk)])
sk = largest(sk)
print([r.bounds for r in sk.interiors])
show([(body,(0.1,0.1,0.2)),(sk,(1,0.9,0.85))], '/tmp/dbg.png', 788, 903)
